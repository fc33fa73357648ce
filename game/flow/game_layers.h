#pragma once
/// The game's layer names ("Player", "Piece", "Road", "Prop", "Enemy", "Trigger"), given to the
/// engine at start-up before any content loads (the flow's register function calls it).

/// Names the game's layers; logs an error for a layer that cannot take its name.
void DefineGameLayers();
