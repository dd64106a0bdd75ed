#include "ui/views/ViewTable.h"

#include <Qt>

#include "ui/chart/PointSeries.h"
#include "ui/views/BifurcationAttractors.h"
#include "ui/views/LyapunovViews.h"
#include "ui/views/MultistabilityView.h"
#include "ui/views/PeriodViews.h"
#include "ui/views/ProvedCyclesView.h"
#include "ui/views/RegimeView.h"

namespace orbitscope {

namespace {

template <class View>
std::unique_ptr<PictureView> Make(ViewHost& host) {
    return std::make_unique<View>(host);
}

// A map of one exponent: a view per exponent is a row, not a class.
template <ViewId id, const ExponentChoice& which>
std::unique_ptr<PictureView> MakeExponentMap(ViewHost& host) {
    return std::make_unique<LyapunovMapView>(host, id, which);
}

// A region scan has drawn cells, whose region the view covers.
bool ScannedCells(const ViewHost& host) {
    return host.Shows(kSolutionRegion) && host.Series().CellCount() > 0;
}

}  // namespace

// The views of the exponents and the regimes follow every new picture: a map of a plane is quick at
// the pixels' scale. The count of attractors costs 15 to 25 times the scan (docs/attractors.md): it
// is asked for anew. The attractor diagram follows a recompute of the same diagram's view. The true
// periods are searched on the view's grid at the pixels' scale, quick as λ1's map: they follow
// every new picture, and so do the disagreements with the verdicts of the same grid.
constexpr std::array<ViewEntry, 9> kChartViews{{
    {ViewId::LyapunovMap, "Показатель Ляпунова", Qt::Key_L, ScannedCells, kEveryCause,
     MakeExponentMap<ViewId::LyapunovMap, kLargestExponent>, true, MapKind::Lambda1},
    {ViewId::SecondExponentMap, "Показатель Ляпунова λ2", 0, ScannedCells, kEveryCause,
     MakeExponentMap<ViewId::SecondExponentMap, kSmallestExponent>, true, MapKind::Lambda2},
    {ViewId::LyapunovStrip, "λ(a2)", 0,
     [](const ViewHost& host) { return host.Shows(kBifurcation) && host.Series().Count() > 0; },
     kEveryCause, Make<LyapunovStripView>},
    {ViewId::Multistability, "Мультистабильность", 0,
     [](const ViewHost& host) { return host.ShowsScannedPoints(); }, 0, Make<MultistabilityView>,
     false, MapKind::Attractors},
    {ViewId::AttractorDiagram, "Диаграмма аттракторов", 0,
     [](const ViewHost& host) { return host.Shows(kBifurcation); }, kViewRecomputes,
     Make<BifurcationAttractors>},
    {ViewId::TruePeriod, "Истинный период", Qt::Key_P, ScannedCells, kEveryCause,
     Make<TruePeriodView>, true, MapKind::TruePeriods},
    {ViewId::Disagreements, "Расхождения с вердиктом", 0, ScannedCells, kEveryCause,
     Make<DisagreementView>},
    {ViewId::Regimes, "Режим", Qt::Key_R, ScannedCells, kEveryCause, Make<RegimeMapView>, true,
     MapKind::Regimes},
    {ViewId::ProvedCycles, "Доказанные циклы", 0, ScannedCells, kEveryCause, Make<ProvedCyclesView>,
     false, MapKind::Proved},
}};

constexpr bool InOrder() {
    for (std::size_t i = 0; i < kChartViews.size(); ++i) {
        if (static_cast<std::size_t>(kChartViews[i].id) != i) return false;
    }
    return true;
}
static_assert(InOrder(), "a view's entry stands at its ViewId");

}  // namespace orbitscope
