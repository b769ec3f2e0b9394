#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vellacort {

class Platform;
class UserActions;

// Speaks the figures once after each action of the user that changed them
// (a key, a click, a pick from the open list, an assistive tool's request),
// through Platform::announce. A screen reader does not read out a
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
    // Shields 0, Trade 2". `actions` tells whose a calculation is. Lives as a
    // child of `window`.
    ResultAnnouncer(Platform &platform, QWidget *window, const UserActions &actions,
                    const QList<QWidget *> &figures);

    // To be called at the end of every calculation; `errorShown` when it
    // failed and a message box has said so.
    void calculated(bool errorShown);

    // The figures as they would be spoken now.
    QString spokenFigures() const;

private:
    void finishAction();

    Platform &m_platform;
    QWidget *m_window;
    const UserActions &m_actions;
    QList<QPointer<QWidget>> m_figures;
    QString m_settled; // the figures when the last action ended
    bool m_actionPending = false;
    bool m_byUser = false;
    bool m_errorShown = false;
};

} // namespace vellacort
