#pragma once
/// The game's layers: 8 "Player" (the runner), 9 "Piece" (glass-bridge panes, which the bridge's
/// ray casts look for), 10 "Road" (track surfaces), 11 "Prop" (track props), 12 "Enemy" (track
/// figures), 13 "Trigger" (trigger volumes). Their indices are stored in prefabs that give a layer
/// by number, so they do not move.

/// Names the game's layers with the engine; called with the flow's type registration, before any
/// content loads. Logs a layer it cannot name.
void DefineGameLayers();
