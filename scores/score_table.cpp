#include "scores/score_table.h"

namespace zimo {

void ScoreTable::GetUsername(const EnvironFn&) {}
void ScoreTable::ReadScores(const std::string&) {}
void ScoreTable::WriteScores(const std::string&) const {}
bool ScoreTable::OfferScore(int32_t) { return false; }
std::string ScoreTable::ScoreFilePath(const std::string& appPath) { return appPath + "/Zimo.txt"; }

}  // namespace zimo
