/*
 * Reads numbers from box texts, with errors that carry the box they concern. The overloads taking
 * the form fetch the box's text and hand it on, and BoxToDouble narrows only after the range
 * check.
 */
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

Extended BoxToFloatWithinDouble(std::string_view text, std::optional<Box> box) {
    const Extended value = BoxToFloat(text, box);
    // A text such as 1E400 can fit an Extended yet turn infinite as a double, so the narrowed
    // value is tested.
    if (!std::isfinite(static_cast<double>(value))) {
        throw FloatingPointError(
            Quoted(text) + " — слишком большое по модулю число: здесь можно не больше ≈1,8E308",
            box);
    }
    return value;
}

double BoxToDouble(const FormInputs& inputs, Box box) {
    return static_cast<double>(BoxToFloatWithinDouble(inputs.Text(box), box));
}

}  // namespace orbitscope
