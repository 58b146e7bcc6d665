#pragma once
// The system colour chooser, fully opened, any colour allowed.
#include <cstdint>
#include <functional>

namespace zplat {

// colour is a COLORREF (0x00BBGGRR) in and out; custom holds the 16 custom
// colours (COLORREFs) in and out. True on OK; Cancel leaves both unchanged.
bool ChooseColour(std::uint32_t& colour, std::uint32_t custom[16]);

// Tests answer the chooser themselves (an empty function restores the dialog).
using ColourChooser = std::function<bool(std::uint32_t& colour, std::uint32_t custom[16])>;
void SetColourChooserForTesting(ColourChooser chooser);

}  // namespace zplat
