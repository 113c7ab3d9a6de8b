#pragma once
// The printer chosen in Print Setup, kept for the rest of the run; until a
// choice is made, the system's default printer.

class QPrinter;

namespace rt {

QPrinter& selectedPrinter();

} // namespace rt
