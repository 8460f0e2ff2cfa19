#pragma once

// Makes the engine layer's component types (renderer, audio, widgets...)
// available to the game's templates. The game's own types register
// themselves from their .cpp files (MF_COMPONENT, core/Registration.h), so
// this is the one call a program or test makes before building templates.
// Idempotent.
void RegisterGameComponents();
