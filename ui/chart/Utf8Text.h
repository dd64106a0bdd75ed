// The program's tables keep their texts as UTF-8 views; Qt takes them through this.
#pragma once

#include <QString>

#include <string_view>

namespace orbitscope {

inline QString Utf8Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace orbitscope
