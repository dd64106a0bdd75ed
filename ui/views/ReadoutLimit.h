// The number a verdict's results line ends with (a converging orbit's limit, a fixed point's x)
// at the end of the readout of a point. The raster keeps only verdicts, so once the pointer has
// rested on such a point, its orbit is followed once more on a thread of its own, and the
// readout then ends with the number; the window's thread only asks and shows.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/runs/ViewHost.h"

namespace orbitscope {

class BackgroundRun;

class ReadoutLimit : public QObject {
    Q_OBJECT
  public:
    explicit ReadoutLimit(const ViewHost& host);

    // The pointer's rest before the orbit is followed.
    static constexpr int kRestMilliseconds = 250;

  private:
    // The chart's note for point `index`: the number once known, else empty, and the orbit
    // asked for when the pointer rests.
    QString NoteOf(long index);
    // Follows the orbit of the point asked for, unless one is followed now.
    void Follow();
    void Answered();
    // Whether the chart's points each stand for an orbit the inputs and the state describe.
    bool ShowsOrbits() const;

    ViewHost host_;
    BackgroundRun* run_;
    QTimer rest_;
    long asked_ = -1;  // the point the pointer is on, waiting for its rest
    long known_ = -1;  // the point whose number is known, for the picture shown
    QString number_;
    std::uint64_t picture_ = 0;  // counts the pictures; a number for an older one is dropped
    std::shared_ptr<std::string> following_;  // the number, once the run has written it
    long followed_ = -1;
    std::uint64_t followedPicture_ = 0;
};

}  // namespace orbitscope
