// SIGTERM, SIGINT and SIGHUP close the window as its close button would, so a run under way is
// stopped and the program ends as after any close. The handler only writes a byte to a socket
// pair; the notifier on its other end closes the window from the message loop.
#pragma once

#include <QSocketNotifier>

#include <array>
#include <memory>

class QWidget;

namespace orbitscope {

class CloseOnSignals {
  public:
    explicit CloseOnSignals(QWidget& window);
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;
    ~CloseOnSignals();  // the signals' default actions again

  private:
    std::array<int, 2> sockets_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orbitscope
