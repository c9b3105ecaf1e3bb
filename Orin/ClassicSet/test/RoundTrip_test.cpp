#include "Orin/ClassicSet/RoundTrip.h"
