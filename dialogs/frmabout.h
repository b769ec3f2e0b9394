#pragma once

#include "dialogs/mainwindowlink.h"

#include <memory>
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vellacort {

class Platform;

inline const QString kLicenceFile = QStringLiteral("license.txt");

// The About box, which is also the start-up window: title, version, copyright,
// the licence read from license.txt, a trademark notice and one OK button.
// OK shows the main window when it is not loaded yet, otherwise puts it back
// on top if Always on Top is checked; then the box closes. Only OK closes it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(Platform &platform, std::unique_ptr<MainWindowLink> mainWindow,
             QWidget *parent = nullptr);
    ~frmAbout() override;

    // Load handling, run before each showing: centre the box on the screen and
    // show the licence. A missing licence file gives a warning, any other
    // failure an error report; the box opens either way.
    void Form_Load();

    // Controls, by the names the box gives them.
    QLabel *Image1, *Label2, *Label3, *Label1, *Label5, *Label4;
    QPushButton *cmdOK;
    QPlainTextEdit *Text1;
    QWidget *Line5, *Line1, *Line2, *Line3;

public slots:
    // Esc, like the window manager's close, leaves the box open.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void cmdOK_Click();

    Platform &m_platform;
    std::unique_ptr<MainWindowLink> m_mainWindow;
};

// The licence as the text box shows it: Windows-1252 bytes, any line ends.
QString licenceText(QByteArrayView bytes);

} // namespace vellacort
