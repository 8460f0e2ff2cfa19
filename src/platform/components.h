#pragma once

namespace eng {
// Registers every component type of the engine layer (renderer, audio,
// particles, animation, cameras and ray-cast colliders, widgets) with the template registry. Idempotent.
void RegisterPlatformComponents();
}  // namespace eng
