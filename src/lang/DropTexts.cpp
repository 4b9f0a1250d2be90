/*
 * Finds the player's letter and description for a drop by its number. A constant table holds them
 * in kind order and the lookup returns a pointer into it, or nullptr outside the range. The
 * Russian words are the fallback for PlayerText.
 */
#include "lang/DropTexts.h"

namespace {
// Position is meaning: the first entry is kind 1, so a new entry in the middle would renumber
// those after it.
const DropText Drops[DropTextKinds] = {
    {"+", {"help.drop.1", "ещё один мяч"}},
    {"C", {"help.drop.2", "липкая ракетка: мяч ждёт щелчка"}},
    {"c", {"help.drop.3", "ракетка больше не липкая"}},
    {"L", {"help.drop.4", "ракетка длиннее"}},
    {"R", {"help.drop.5", "ракетка короче"}},
    {"G", {"help.drop.6", "пушка: щелчок стреляет"}},
    {"A", {"help.drop.7", "скорострельная пушка"}},
    {"B", {"help.drop.8", "барьер над полом"}},
    {"1", {"help.drop.9", "мяч 15 пикселей"}},
    {"2", {"help.drop.10", "мяч 20 пикселей"}},
    {"3", {"help.drop.11", "мяч 22 пикселя"}},
    {"V", {"help.drop.12", "все мячи летят обратно"}},
    {"H", {"help.drop.13", "мяч-призрак: сквозь кирпичи"}},
    {"F", {"help.drop.14", "огненный мяч"}},
    {"E", {"help.drop.15", "лишняя жизнь"}},
    {"S", {"help.drop.16", "мячи медленнее"}},
    {"M", {"help.drop.17", "кирпичи отражены слева направо"}},
    {"?", {"help.drop.18", "сюрприз: любое из этого"}},
    {"X", {"help.drop.19", "жизнь потеряна"}},
};
}  // namespace

const DropText* DropTextOf(int kind) { return kind >= 1 && kind <= DropTextKinds ? &Drops[kind - 1] : nullptr; }
