#pragma once
// A box whose width shows a share of its defined width, as a progress
// bar does: it tells assistive technology that it is one, and its value in
// percent of the full width.

class QWidget;

namespace rt {

void makeGauge(QWidget& box); // the box has its full width now

} // namespace rt
