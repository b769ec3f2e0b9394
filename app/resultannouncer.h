#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vellacort {

class Platform;

// Speaks the figures once after each key or click of the user that changed
// them, through Platform::announce. A screen reader does not read out a
// label whose text changes, so a keyboard user would otherwise hear only
// "checked". An action may recalculate several times (the improvement rules
// cascade); it is spoken once, after its last calculation, with the final
// figures. Nothing is spoken when the action left the figures as they were,
// when it showed an error box (which speaks for itself), or when the program
// changed the figures by itself.
class ResultAnnouncer : public QObject {
    Q_OBJECT
public:
    // What is spoken is the accessible names of `figures`, joined: "Food 3,
    // Shields 0, Trade 2". Lives as a child of `window`.
    ResultAnnouncer(Platform &platform, QWidget *window, const QList<QWidget *> &figures);

    // To be called at the end of every calculation; `errorShown` when it
    // failed and a message box has said so.
    void calculated(bool errorShown);

    // The figures as they would be spoken now.
    QString spokenFigures() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isUserInput(QObject *watched, QEvent *event) const;
    void finishAction();

    Platform &m_platform;
    QWidget *m_window;
    QList<QPointer<QWidget>> m_figures;
    QString m_settled; // the figures when the last action ended
    bool m_inUserInput = false;
    bool m_actionPending = false;
    bool m_byUser = false;
    bool m_errorShown = false;
};

} // namespace vellacort
