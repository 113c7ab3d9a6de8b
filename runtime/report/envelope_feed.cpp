#include "runtime/report/envelope_feed.h"

#include <algorithm>

namespace rt {

std::string feedDescription(const EnvelopeFeed& feed)
{
    std::string text = feed.edge == EnvelopeFeed::Edge::Long ? "long edge first" : "short edge first";
    text += feed.faceDown ? ", face down" : ", face up";
    if (feed.turned)
        text += ", turned 180°";
    return text;
}

int fedTurn(const EnvelopeFeed& feed)
{
    int turn = 0;
    if (feed.edge == EnvelopeFeed::Edge::Short)
        turn = feed.faceDown ? 270 : 90;
    return (turn + (feed.turned ? 180 : 0)) % 360;
}

QSizeF fedPaper(const EnvelopeFeed& feed, QSizeF envelope)
{
    return feed.edge == EnvelopeFeed::Edge::Short ? envelope.transposed() : envelope;
}

QTransform fedTransform(const EnvelopeFeed& feed, QSizeF envelope)
{
    return turnedOnPaper(fedTurn(feed), envelope);
}

QTransform turnedOnPaper(int turn, QSizeF page)
{
    const double w = page.width();
    const double h = page.height();
    // Each maps (x, y) of the page to the paper, y downwards.
    switch (turn) {
    case 90: return QTransform(0, 1, -1, 0, h, 0);   // (h - y, x)
    case 180: return QTransform(-1, 0, 0, -1, w, h); // (w - x, h - y)
    case 270: return QTransform(0, -1, 1, 0, 0, w);  // (y, w - x)
    default: return QTransform();
    }
}

} // namespace rt
