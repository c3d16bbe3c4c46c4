#include "base/shared_state.h"

std::string SearchRoot;
std::string FullSearchRoot;
