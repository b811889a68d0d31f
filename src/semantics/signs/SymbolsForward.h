// The forward task of the sign placements (PGZ) with the sine and cosine of each
// direction kept: a line pattern lays every picture of a segment at the same
// directions, and a fill grid every picture at the same turn, so most directions come
// again, and the long double sine and cosine were most of a pattern's cost.
#pragma once

#include "foundation/GeoTypes.h"

#include <cstdint>

// PGZ(XSource, YSource, Line, DirAngle, ...) to the last bit: the same sine and cosine
// of GradRad(DirAngle), the same products and sums; Line = 0 gives the source exactly.
// The kept values belong to the calling thread.
void SignPGZ(Extended XSource, Extended YSource, Extended Line, TGeoAngle DirAngle, Extended& XResult,
             Extended& YResult);
inline TGeoPoint SignPGZ(const TGeoPoint& Source, Extended Line, TGeoAngle DirAngle)
{
    TGeoPoint r;
    SignPGZ(Source.X, Source.Y, Line, DirAngle, r.X, r.Y);
    return r;
}
// The sine and cosine of GradRad(DirAngle), as std::sin and std::cos give them.
void SignSinCos(TGeoAngle DirAngle, Extended& Sin, Extended& Cos);
// RotateCoord(X0, Y0, dA, X, Y) to the last bit, through the kept directions (and the
// kept inverse task when the centre is the origin): captions turn the same offsets of
// their block again and again.
void SignRotateCoord(Extended X0, Extended Y0, TGeoAngle dA, Extended& X, Extended& Y);
// A length in whole thousandths of a metre, cut toward zero: static_cast<long long>(v *
// 1000) where that fits, else of its std::trunc.
long long SignThousandths(Extended v);
// OGZ(0, 0, X, Y, PS, PDirAngle) to the last bit, the answers for the last points seen
// kept: a sign's picture is placed again for every object drawn with it, and its
// points are taken from the origin each time. The kept values belong to the calling
// thread.
void SignOGZ(Extended X, Extended Y, Extended& PS, TGeoAngle& PDirAngle);

// The sine and cosine of a text's direction, WinToGeoAngle(Orientation), and of the
// direction 90 degrees on from it (WinToGeoAngle(Orientation) + 90, unfolded), each as
// SignSinCos gives them, for PGZ2. A text's frame is laid out along these two: captions turn to
// a few thousand orientations only, whose values are kept apart from the placements'
// directions. Any orientation; it is folded into one turn as WinToGeoAngle folds it.
struct TTextTurn {
    Extended Sin = 0, Cos = 1;        // of WinToGeoAngle(Orientation)
    Extended Sin90 = 0, Cos90 = 1;    // of WinToGeoAngle(Orientation) + 90
};
const TTextTurn& TextTurn(std::int32_t Orientation);
