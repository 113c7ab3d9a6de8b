#pragma once
// How a printer takes envelopes, kept for each printer: the long edge or
// the short edge first, the address side up or down, and turned half
// round for printers that want the other edge first. An envelope is laid
// out as it is read (its long side across); the printer gets the page it
// needs, its drawing turned to match.
//
// The long edge goes in with the envelope's top edge first. The short edge
// goes in with the envelope's top edge against the tray's right-hand guide
// as one faces the printer: face up, its left edge leads and the drawing
// turns clockwise; face down, its right edge leads and it turns the other
// way. Turned half round, the opposite edge leads.

#include "runtime/report/page.h"

#include <QSizeF>
#include <string>
#include <QTransform>

namespace rt {

struct EnvelopeFeed {
    enum class Edge { Long, Short };
    Edge edge = Edge::Long;
    bool faceDown = false;
    bool turned = false; // by 180°
    friend bool operator==(const EnvelopeFeed&, const EnvelopeFeed&) = default;
};

// The paper the printer takes for an envelope of this width and height
// (its long side across), in the same unit.
QSizeF fedPaper(const EnvelopeFeed& feed, QSizeF envelope);
// Where a point of the envelope, as it is read, lies on that paper; the
// unit is the one the sizes are given in.
QTransform fedTransform(const EnvelopeFeed& feed, QSizeF envelope);
// "long edge first, face up", as the user sees it set.
std::string feedDescription(const EnvelopeFeed& feed);
// How much the drawing is turned clockwise, in degrees: 0, 90, 180 or 270.
int fedTurn(const EnvelopeFeed& feed);
// Where a point of a page of this size lies on its paper when the page is
// turned clockwise by 0, 90, 180 or 270 degrees.
QTransform turnedOnPaper(int turn, QSizeF page);


} // namespace rt
