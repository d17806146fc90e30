/*
 * Maps a cheat's action id to its typed code and effect texts by direct index into a constant
 * table, after turning away ids that have no cheat.
 */
#include "replay/actions/cheat_codes.h"

namespace vantor {

const CheatCode* FindCheatCode(uint8_t id) {
  // Row order is the mapping: the row for an id sits at id - 0x20, so 0x2E finds row 14. The 19
  // rows include an empty one for 0x21, without which every later cheat would shift by one. Being
  // static, the table outlives the call and the returned pointer stays valid.
  static const CheatCode kCheats[0x33 - 0x20] = {
      {"TheDudeAbides", "Fast cooldown", nullptr},                                 // 0x20
      {nullptr, nullptr, nullptr},                                                 // 0x21 is no cheat
      {"SomebodySetUpUsTheBomb", "Instant defeat", nullptr},                       // 0x22
      {"WarpTen", "Speeds construction", nullptr},                                 // 0x23
      {"IocainePowder", "Fast Death/Decay", nullptr},                              // 0x24
      {"PointBreak", "Removes food limit", nullptr},                               // 0x25
      {"WhosYourDaddy", "God mode", nullptr},                                      // 0x26
      {"KeyserSoze", "Gives you X Gold", "Gives %d Gold"},                         // 0x27
      {"LeafitToMe", "Gives you X Lumber", "Gives %d Lumber"},                     // 0x28
      {"ThereIsNoSpoon", "Unlimited Mana", nullptr},                               // 0x29
      {"StrengthAndHonor", "No defeat", nullptr},                                  // 0x2A
      {"ItVexesMe", "Disable victory conditions", nullptr},                        // 0x2B
      {"WhoIsJohnGalt", "Enable research", nullptr},                               // 0x2C
      {"GreedIsGood", "Gives you X Gold and Lumber", "Gives %d Gold and Lumber"},  // 0x2D
      {"DayLightSavings", "Set a time of day", "Set time of day to %.2f"},         // 0x2E
      {"ISeeDeadPeople", "Remove fog of war", nullptr},                            // 0x2F
      {"Synergy", "Disable tech tree requirements", nullptr},                      // 0x30
      {"SharpAndShiny", "Research upgrades", nullptr},                             // 0x31
      {"AllYourBaseAreBelongToUs", "Instant victory", nullptr},                    // 0x32
  };
  // Must come before the indexing, since 0x1F would give index -1. The check for 0x21 keeps
  // callers from receiving the row of null texts.
  if (id < 0x20 || id > 0x32 || id == 0x21) return nullptr;
  return &kCheats[id - 0x20];
}

}  // namespace vantor
