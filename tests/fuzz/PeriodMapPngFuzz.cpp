// The period map reader that --replay uses: any bytes give a map or none, or raise the
// program's Exception; a map has one cell per pixel.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "output/PeriodMapPng.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const std::optional<orbitscope::PeriodMap> map =
            orbitscope::ReadPeriodMapPng(std::string(reinterpret_cast<const char*>(data), size));
        if (map && map->raster.cells.size() != map->raster.columns * map->raster.rows) {
            std::abort();
        }
    } catch (const orbitscope::Exception&) {
    }
    return 0;
}
