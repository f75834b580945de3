// The composition root: the subsystems the program is made of.
#pragma once

#include "app/Subsystems.h"

// Every subsystem's command registration and start-up steps, in order.
Subsystems programSubsystems();
