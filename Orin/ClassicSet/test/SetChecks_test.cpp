#include "Orin/ClassicSet/SetChecks.h"
