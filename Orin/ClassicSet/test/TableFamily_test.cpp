#include "Orin/ClassicSet/TableFamily.h"
