// What the player reads of a fault in a level set (the editor's status line, the intro's menu,
// the game's message and its line on standard error), in the language in force: the set's file
// and the line and column there, the level by its number and title, the cell by its row and
// column (never pixels) and what is wrong. The levels library gives the fault's parts (see
// levels/LevelSource.h); the words are the language file's.
#pragma once
#include <exception>
#include <string>

#include "levels/LevelSource.h"

// "ряд 3, столбец 7" (counted from 1); "ряд 3" for a whole row.
std::string GridCellName(int column, int row);
inline std::string GridCellName(const lv::GridCell& cell) { return GridCellName(cell.column, cell.row); }

// What is wrong, with the other brick's cell where it overlaps one.
std::string FaultWords(const lv::Fault& fault);

// The whole fault: "castles.levels:12:4: уровень 2 (Ворота), ряд 1, столбец 4: кирпич налезает на
// кирпич ряд 1, столбец 3". Anything thrown that is not a set's fault says what it says.
std::string SetFaultText(const std::exception& thrown);
