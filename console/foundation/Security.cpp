#include "Security.h"

Security::~Security() = default;
