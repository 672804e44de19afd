/*
 * Turns SIGTERM, SIGINT and SIGHUP into a byte on a non-blocking pipe. A QSocketNotifier reads
 * that byte in the event loop, then popups and modal dialogs are closed one per round, and after
 * them the main window, before the loop is left. The handler's state lives in file-scope globals
 * shared by the static install() and every instance.
 */
#include "app/TerminationSignals.h"

#include "app/MainWindow.h"
#include "data/FirebirdClient.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quelvo {

namespace {

// The byte written is the signal number, so each of these fits in one unsigned char.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Rounds of closing dialogs before the loop is ended whatever is still open.
constexpr int kMaxPasses = 50;

// Read end and write end of the pipe; both are -1 while none was made.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;
std::atomic<bool> g_installed{false};

// Runs inside the signal, so it only sets a flag and writes to the pipe.
void onSignal(int signal)
{
    if (g_received != 0)
        _exit(128 + signal); // asked twice: no more waiting
    g_received = signal;
    // write() may change errno under the interrupted code, so errno is put back.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void TerminationSignals::install()
{
    // exchange makes any later call return at once; a failed pipe below clears the flag so a later
    // call can try again.
    if (g_installed.exchange(true))
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_installed = false;
        return;
    }
    // The database client would otherwise close the connections itself, under the program.
    FirebirdClient::leaveSignalsToTheProgram();
    for (const int signal : kSignals) {
        struct sigaction current
        {
        };
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // System calls cut off by the signal resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

bool TerminationSignals::requested()
{
    return g_received != 0;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    install();
    // Without a pipe there is nothing to watch, and no handler was installed.
    if (g_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::pipeReadable);
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::setMainWindow(MainWindow* window)
{
    m_window = window;
}

void TerminationSignals::pipeReadable()
{
    unsigned char byte = 0;
    int signal = 0;
    // Drains every byte; the pipe is non-blocking, so read returns -1 once it is empty. A wake-up
    // with no byte leaves signal at 0 and does nothing.
    while (::read(g_pipe[0], &byte, 1) == 1)
        signal = byte;
    if (signal == 0)
        return;
    // Later bytes are not read; a second signal ends the process inside the handler anyway.
    m_notifier->setEnabled(false);
    closeStep();
}

void TerminationSignals::closeStep()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // The dialog's own loop returns to the code that opened it, which may open another
        // box: the next round closes that one too.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // Example: if a box reopens every time, round 50 stops scheduling and goes on to close the
        // window and exit.
        if (++m_passes < kMaxPasses) {
            QTimer::singleShot(0, this, &TerminationSignals::closeStep);
            return;
        }
    }
    if (m_window)
        m_window->closeWithoutQuestions();
    QCoreApplication::exit(0);
}

} // namespace quelvo
