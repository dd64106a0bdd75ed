// What made the picture on the chart, as the views over it hear of it: the carrier of the runs
// says so once when a picture begins to replace the one shown, and once when it is all drawn.
#pragma once

#include <QMetaType>

#include <memory>
#include <utility>

namespace orbitscope {

enum class PictureCause {
    Start,          // «Старт»
    Recompute,      // F5, «Пересчитать видимую область»
    ZoomRecompute,  // «Пересчитывать при увеличении» after a zoom or a pan
    History,        // «Назад», «Вперёд», «Исходный вид»
};

// A set of causes, a bit each.
using PictureCauses = unsigned;
constexpr PictureCauses CauseBit(PictureCause cause) {
    return 1U << static_cast<unsigned>(cause);
}
constexpr PictureCauses kEveryCause =
    CauseBit(PictureCause::Start) | CauseBit(PictureCause::Recompute) |
    CauseBit(PictureCause::ZoomRecompute) | CauseBit(PictureCause::History);
// The recomputes of the view, over the picture's own inputs.
constexpr PictureCauses kViewRecomputes =
    CauseBit(PictureCause::Recompute) | CauseBit(PictureCause::ZoomRecompute);

// What a view computed over a picture, kept with it in the history and drawn again when the
// history brings the picture back; each view knows its own.
struct ViewResult {
    virtual ~ViewResult() = default;
};

// A view's result that is one drawn thing it shares with the history.
template <class Drawn>
struct KeptResult : ViewResult {
    explicit KeptResult(std::shared_ptr<const Drawn> kept) : drawn(std::move(kept)) {}
    std::shared_ptr<const Drawn> drawn;
};

struct NewPicture {
    PictureCause cause = PictureCause::Start;
    // False as the run that draws it starts, true once it is on the chart. A picture from the
    // history comes whole: both are said at once.
    bool drawn = false;
    // Drawn without an error or a stop.
    bool whole = false;
};

}  // namespace orbitscope

Q_DECLARE_METATYPE(orbitscope::NewPicture)
