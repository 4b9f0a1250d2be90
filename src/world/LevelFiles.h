// The readers of the level list "levels" and the level files "level<N>", as StartGame and
// Newmission use them (world/Levels.cpp).
#pragma once

// What a list entry holds besides the counts and the picture.
struct EntryExtras {
    int music;          // the level's music number
    int askedBricks;    // the brick count as stored, which may exceed the table
};

// Reads the next entry of LevelListFile into BrickCount, BricksLeft and PictureName. BrickCount
// never exceeds the table's capacity, even when a later number of the entry cannot be read.
EntryExtras ReadListEntry();

// Loads the first BrickCount records of level file n into Bricks, each drawn from the sprite
// sheet. A file that cannot be opened or ends early raises its input/output error with
// BrickCount cut to the bricks actually read, so no brick of an earlier level counts as live.
void LoadLevelFile(int n);
