#include "Orin/ClassicSet/LegacyConfiguration.h"
