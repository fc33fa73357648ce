#pragma once
/// The game's layers: "Player" 8, "Piece" 9, "Road" 10, "Prop" 11, "Enemy" 12, "Trigger" 13.

/// Names the game's layers with the engine (RegisterGameFlowTypes calls it before any content
/// loads). False, after an error line, when one cannot be named.
bool DefineGameLayers();
