#pragma once

// Registers every component type of the game with the engine's registry, so
// templates can name them. Idempotent.
void RegisterGameComponents();
