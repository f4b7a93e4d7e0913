// Editing the points of a path without placing them one by one: control-point lengths and
// directions, automatic control points, point classification, merging coincident points,
// inserting a point that keeps the curve, removing one that keeps it roughly, reversing and
// restarting paths.
//
// These work in place and neither save undo snapshots nor announce changes; their callers do.
#pragma once

#include <cstdint>
#include <utility>

#include "fontdb/geometry/db_records.h"

namespace vm {

/// Which arm of a point: its incoming or its outgoing control point.
enum class ArmSide : int16_t { In = 1, Out = 2 };

int16_t GetInBCPLength(const PathPoint& point);
int16_t GetOutBCPLength(const PathPoint& point);

/// The direction along which a retracted control point of point i is placed.
IntVector GetPointTangent(MemHandle path, int16_t i, ArmSide side);

/// Places the control points of `point` along (dx, dy): a corner or tangent point only the arm
/// of `side`, a curve point both.
void SetBCPsAlong(PathPoint& point, IntVector direction, ArmSide side, int16_t inLength,
                  int16_t outLength);

/// Gives an arm the length, keeping its direction (or taking the point's tangent when
/// retracted).
void SetInBCPLength(MemHandle path, int16_t i, int16_t length);
void SetOutBCPLength(MemHandle path, int16_t i, int16_t length);

/// The automatic control points of segment a -> b, with c the point before a and d the point
/// after b (-1 when missing): a's out and b's in.
std::pair<IntPoint, IntPoint> ComputeAutoSegmentBCPs(MemHandle path, int16_t a, int16_t b,
                                                     int16_t c, int16_t d);

/// Recomputes the control points of point i after it or its neighbours moved: automatic points
/// entirely, tangent points by turning their arms into line with their straight side.
void UpdatePointBCPs(MemHandle path, int16_t i);

/// Makes curve or tangent points of every path point whose control points say so.
void AutoSetPointTypes(CharHandle ch);

/// Joins consecutive points at the same place.
void MergeCoincidentPoints(MemHandle path);

/// Inserts a point on segment i -> next(i) at the curve point nearest to (x, y), splitting the
/// curve so that its shape stays. The path is unchanged on a failure.
void InsertPointOnSegment(MemHandle path, int16_t i, PointType type, int16_t x, int16_t y);

/// Deletes point i; where it has neighbours on both sides, their arms first grow so that the
/// one remaining segment follows the two old ones approximately.
void RemovePointKeepShape(MemHandle path, int16_t i);

/// Reverses the point order (a closed path keeps its start) and swaps every point's arms.
void ReversePath(MemHandle path);
void ReverseAllPaths(CharHandle ch);
void ReverseElementOrder(CharHandle ch);

/// Makes point k the first point of a closed path. An open path is reversed when k is its last
/// point, and is otherwise left alone.
void RotatePathStart(MemHandle path, int16_t k);

}  // namespace vm
