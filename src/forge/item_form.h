#pragma once
// Item files from and to their plain form.
#include <string>
#include <string_view>

namespace forge {

// Plain form in, the two-line item file out (CR LF).
std::string EncodeItem(std::string_view plain);
// Item file bytes in, the values as the equipment step reads them out.
std::string DecodeItem(std::string_view bytes);

}  // namespace forge
