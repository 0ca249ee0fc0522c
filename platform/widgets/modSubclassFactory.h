#pragma once

class Subclasser;

// The program's one shared Subclasser.
namespace modSubclassFactory {

// Created on the first call; it lives as long as the application object and detaches what
// is still attached when it goes.
Subclasser& GetSubclasser();

} // namespace modSubclassFactory
