// STUB
#include "action.h"
namespace action {
int playeraction(const std::string&) { return 0; } int taketurn() { return 0; } int dospell(int) { return 0; }
// Each square answers COLLISION_BLOCKED (1) and holds no monster, whatever the coordinates; the 0
// from playeraction means no turn taken.
int collision(int, int) { return 1; } mob* findmob(int, int) { return nullptr; } void doactionblock(int, int) {}
void callback_gototitle() {} void doattack(mob*, mob*) {} void doheal(mob*) {} void dofireball(int, int) {}
void allenemyactions() {} int enemyaction(mob&) { return 0; }
}
