// Detour's mesh data for an arena's triangles, built by Recast or copied from an earlier build of
// the same triangles and settings on this thread.
#pragma once

#include "platform/navigation/NavBackend.h"
#include "platform/navigation/NavigationSystem.h"

namespace platform::navigation_detail {

constexpr unsigned short kWalkable = 1;  // polygon flag of the reachable arena

// The data is Detour's to free (dtFree, or a mesh that owns it); false when nothing walkable is left.
bool DetourMeshData(const Geometry& g, const NavMeshSettings& s, unsigned char*& data, int& size);

}  // namespace platform::navigation_detail
