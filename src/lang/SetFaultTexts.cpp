/*
 * Builds the line a player reads when a level set is refused, in the language in force.
 * SetFaultText joins the place in the file, the place in the set and the words for the fault;
 * FaultWords gives the words alone. The tables hold only keys and Russian fallbacks, and
 * PlayerText is asked on each call, so a change of language shows at once.
 */
#include "lang/SetFaultTexts.h"

#include "lang/Language.h"

namespace {

const TextKey RowText{"editor.row", "ряд"};
const TextKey ColumnText{"editor.column", "столбец"};
const TextKey LevelText{"levels.level", "уровень"};
const TextKey GrownText{"editor.fault.grown", "(невидимый кирпич открывается до 40 x 22)"};

// The words of each kind of fault; a fault that names what the text has there says it after them.
struct KindText {
    lv::FaultKind kind;
    TextKey words;
};
// Searched by kind, so the order is free except for the first entry: WordsOf falls back on it and
// it must stay the general one.
const KindText KindTexts[] = {
    {lv::FaultKind::Other, {"levels.fault.other", "уровень не прошёл проверку"}},
    {lv::FaultKind::TooManyBricks, {"editor.fault.too_many", "больше 200 кирпичей"}},
    {lv::FaultKind::NothingToDestroy, {"editor.fault.nothing", "нечего разбивать: уровень не пройти"}},
    {lv::FaultKind::LeavesArea, {"editor.fault.leaves", "кирпич выходит за поле"}},
    {lv::FaultKind::CoversScore, {"editor.fault.score", "кирпич закрывает счёт"}},
    {lv::FaultKind::Overlaps, {"editor.fault.overlaps", "кирпич налезает на кирпич"}},
    {lv::FaultKind::NoSuchPicture, {"levels.fault.no_picture", "в игре нет картинки"}},
    {lv::FaultKind::NoSuchMusic, {"levels.fault.no_music", "в игре нет музыки"}},
    {lv::FaultKind::GridRowShape, {"levels.fault.row_shape", "в ряду поля 17 знаков кирпичей, пробел и 17 знаков призов"}},
    {lv::FaultKind::TooManyRows, {"levels.fault.too_many_rows", "больше 17 рядов"}},
    {lv::FaultKind::UnknownBonus, {"levels.fault.unknown_bonus", "неизвестный знак приза"}},
    {lv::FaultKind::BonusWithoutBrick, {"levels.fault.bonus_without_brick", "приз там, где нет кирпича"}},
    {lv::FaultKind::UnknownBrick, {"levels.fault.unknown_brick", "неизвестный знак кирпича"}},
    {lv::FaultKind::NeedsNumber, {"levels.fault.needs_number", "нужно число после слова"}},
    {lv::FaultKind::UnknownLine, {"levels.fault.unknown_line", "непонятная строка"}},
    {lv::FaultKind::NoPictureOrMusic, {"levels.fault.no_picture_or_music", "у уровня должны быть строки picture и music"}},
    {lv::FaultKind::NoGrid, {"levels.fault.no_grid", "у уровня нет строки grid"}},
    {lv::FaultKind::TooLarge, {"levels.fault.too_large", "файл больше 1 МБ"}},
    {lv::FaultKind::NotText, {"levels.fault.not_text", "это не текстовый файл"}},
    {lv::FaultKind::UnknownSetLine,
     {"levels.fault.unknown_set_line", "ожидалась строка name, author, difficulty или level, а не"}},
    {lv::FaultKind::BadDifficulty, {"levels.fault.difficulty", "сложность - число отметок от 1 до 5, а не"}},
    {lv::FaultKind::TooManyLevels, {"levels.fault.too_many_levels", "больше 13 уровней"}},
    {lv::FaultKind::NoName, {"levels.fault.no_name", "у набора нет строки name"}},
    {lv::FaultKind::NoLevel, {"levels.fault.no_level", "в наборе нет уровней (уровень начинается строкой level)"}},
};

std::string WordsOf(lv::FaultKind kind) {
    for (const KindText& k : KindTexts)
        if (k.kind == kind) return PlayerText(k.words);
    // Reached for a kind that has no entry in the table, so the player still reads a sentence.
    return PlayerText(KindTexts[0].words);
}

// What the text has there, as it has it: a number as it is, a word or a character quoted.
std::string Found(const lv::Fault& f) {
    if (f.found.empty()) return "";
    const bool number = f.kind == lv::FaultKind::NoSuchPicture || f.kind == lv::FaultKind::NoSuchMusic ||
                        f.kind == lv::FaultKind::NeedsNumber;
    // The leading space is part of the result, so the caller can append it directly: a missing
    // music number 99 adds " 99", an unknown brick q adds " 'q'", and nothing found adds nothing.
    return number ? " " + f.found : " '" + f.found + "'";
}

// "<file>:<line>:<column>", or the file alone for a fault of no place.
std::string PlaceOf(const lv::SourceFault& f) {
    const lv::SourcePlace& at = f.fault.place;
    // A line of 0 or less means the fault has no place in the text. Lines and columns are printed
    // as they are, unlike the level, row and column numbers of the set, which get 1 added.
    if (at.line <= 0) return f.file;
    return f.file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// "уровень 2 (Ворота), ряд 1, столбец 4", as much of it as the fault is about.
std::string WhereInTheSet(const lv::SourceFault& f) {
    std::string where;
    // Levels count from 0 and a negative one means the fault is about no level: 1 with the title
    // "Ворота" gives "уровень 2 (Ворота)".
    if (f.level >= 0) {
        where = PlayerText(LevelText) + " " + std::to_string(f.level + 1);
        if (!f.title.empty()) where += " (" + f.title + ")";
    }
    // The comma is needed only after a level; a fault with a cell but no level starts with the
    // row.
    if (f.fault.cell.row >= 0) where += (where.empty() ? "" : ", ") + GridCellName(f.fault.cell);
    return where;
}

}  // namespace

// Takes the column first but prints the row first, both counted from 0: column 3, row 0 gives "ряд
// 1, столбец 4". A negative column names the whole row.
std::string GridCellName(int column, int row) {
    const std::string rowName = PlayerText(RowText) + " " + std::to_string(row + 1);
    if (column < 0) return rowName;
    return rowName + ", " + PlayerText(ColumnText) + " " + std::to_string(column + 1);
}

std::string FaultWords(const lv::Fault& f) {
    std::string words = WordsOf(f.kind) + Found(f);
    // Two bricks are involved here, and this names the other one: with row 2 and column 5 the
    // words end in "ряд 3, столбец 6". A negative row means it is not known.
    if (f.kind == lv::FaultKind::Overlaps && f.otherCell.row >= 0) words += " " + GridCellName(f.otherCell);
    if (f.grown) words += " " + PlayerText(GrownText);
    return words;
}

std::string SetFaultText(const std::exception& thrown) {
    // The cast gives null for any other exception, whose own message is then returned unchanged.
    // Pass the exception as caught by reference, since a copy made as std::exception would lose
    // the fault.
    const auto* fault = dynamic_cast<const lv::SourceFault*>(&thrown);
    if (!fault) return thrown.what();
    const std::string where = WhereInTheSet(*fault);
    // The middle part and its colon drop out together when the fault has neither level nor cell.
    // In full: "a.txt:12:4: уровень 2 (Ворота), ряд 1, столбец 4: неизвестный знак кирпича 'q'".
    return PlaceOf(*fault) + ": " + (where.empty() ? "" : where + ": ") + FaultWords(fault->fault);
}
