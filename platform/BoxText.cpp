#include "platform/BoxText.h"

#include <cmath>

#include "platform/Errors.h"
#include "platform/MessageText.h"
#include "platform/NumberText.h"

namespace orbitscope {

Extended BoxToFloat(std::string_view text, std::optional<Box> box) {
    try {
        return StrToFloat(text);
    } catch (const ConvertError& error) {
        throw ConvertError(error.what(), box);
    }
}

Extended BoxToFloat(const FormInputs& inputs, Box box) {
    return BoxToFloat(inputs.Text(box), box);
}

double BoxToDouble(const FormInputs& inputs, Box box) {
    const Extended value = BoxToFloat(inputs, box);
    const double narrowed = static_cast<double>(value);
    if (!std::isfinite(narrowed)) {
        throw FloatingPointError(
            Quoted(inputs.Text(box)) +
                " — слишком большое по модулю число: здесь можно не больше ≈1,8E308",
            box);
    }
    return narrowed;
}

}  // namespace orbitscope
