#include "Phonebook.h"

Phonebook::~Phonebook() = default;
