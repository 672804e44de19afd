#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;

namespace quelvo {

class MainWindow;

// SIGTERM, SIGINT and SIGHUP (a session log-out, a shutdown, Ctrl+C, a closed terminal) end
// the program as "Sair" does, without a question: the handler only writes a byte into a pipe,
// and the event loop, watching the pipe, closes the open dialogs (as if left with Esc, again
// for any box that follows), then the main window without asking to save (edits not saved are
// dropped, open transactions rolled back, the connections closed), and ends the loop.
//
// A signal that comes while no event loop runs (a long step of the start-up) is seen at the
// start-up's next step through requested(). A second signal while the first is being handled
// ends the process at once.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers, once per process; as early as possible (signals that come before
    // are not caught). A signal the process ignores (nohup) stays ignored.
    static void install();
    // Whether a signal asked the program to end.
    static bool requested();

    // Watches the pipe of install() from this thread's event loop.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The window closed once the dialogs are gone; none before the log-in.
    void setMainWindow(MainWindow* window);

private:
    void pipeReadable();
    void closeStep();

    QSocketNotifier* m_notifier = nullptr;
    QPointer<MainWindow> m_window;
    int m_passes = 0;
};

} // namespace quelvo
