// The signal handler and the notifier that turns its byte into a close of the window.
#include "app/CloseOnSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QWidget>

#include <cerrno>
#include <csignal>

#include "platform/Errors.h"

namespace orbitscope {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// Read by the handler, hence the type; it is -1 while no CloseOnSignals exists.
volatile std::sig_atomic_t gWriteEnd = -1;

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe; a full socket already holds a close request.
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);
    // The interrupted code may be about to read errno, which write can change.
    errno = saved;
}

void Handle(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

CloseOnSignals::CloseOnSignals(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_.data()) !=
        0) {
        throw Exception("Не удалось подготовить обработку сигналов завершения");
    }
    // Set before the handler is installed, so the handler finds an open socket.
    gWriteEnd = sockets_[0];
    notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &window, [this, &window] {
        char bytes[16];
        // Empties the socket, so several signals at once make one close. The socket is
        // non-blocking: read returns -1 when nothing is left, which ends the loop.
        while (::read(sockets_[1], bytes, sizeof bytes) > 0) {
        }
        window.close();
    });
    Handle(OnSignal);
}

CloseOnSignals::~CloseOnSignals() {
    // The handler goes first, then the notifier, as both use the descriptors closed last.
    Handle(SIG_DFL);
    gWriteEnd = -1;
    notifier_.reset();
    for (const int socket : sockets_) ::close(socket);
}

}  // namespace orbitscope
