// The protocol of the chart's views, for every entry of the table alike: a checkable action
// each, greyed in the menu where it does not apply; checking one computes it as an analysis
// of the window, unchecking it (or a stop, or an error) takes it away, and a new picture keeps
// or drops it as its entry says.
#pragma once

#include <QObject>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/views/ViewLayers.h"
#include "ui/views/ViewTable.h"

class QAction;
class QMenu;

namespace orbitscope {

class ChartViews : public QObject {
    Q_OBJECT
  public:
    explicit ChartViews(ViewHost host);
    ~ChartViews() override;

    QAction* Action(ViewId id) const { return actions_[Index(id)]; }
    PictureView& View(ViewId id) const { return *views_[Index(id)]; }
    template <class View>
    View& Of(ViewId id) const {
        return static_cast<View&>(this->View(id));
    }

    // Puts the actions into the chart's menu, enabled where they apply while it is open.
    void AddTo(QMenu& menu);
    // The titles of the views checked, "; " between them; empty for none. `withoutLayers`: only
    // those that draw no layer another plot of the picture could show.
    std::string ShownNames(bool withoutLayers = false) const;
    ViewLayers& Layers() const { return *host_.layers; }
    // The views compute on the picture's own cells where `plot` has the pixels for them.
    void SetOtherPlot(QCustomPlot* plot) { host_.otherPlot = plot; }

  private:
    static std::size_t Index(ViewId id) { return static_cast<std::size_t>(id); }
    // A click or the key: `on` is the action's new checked state.
    void Toggle(std::size_t view, bool on);
    void Compute(std::size_t view);
    void Computed(std::size_t view, bool drawn);
    // Takes the view away and unchecks it.
    void Off(std::size_t view, bool forNewPicture);
    void OnPicture(const NewPicture& picture);
    void ComputeNext();

    ViewHost host_;
    std::array<QAction*, kChartViews.size()> actions_{};
    std::array<std::unique_ptr<PictureView>, kChartViews.size()> views_;
    static constexpr std::size_t kNone = kChartViews.size();
    std::size_t computing_ = kNone;       // the view whose analysis is under way
    std::vector<std::size_t> following_;  // checked views still to follow the new picture
    bool fromHistory_ = false;            // the picture they follow is one brought back
};

}  // namespace orbitscope
