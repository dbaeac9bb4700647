// The acting body's vertex positions (the body at PP that the joints turn) as
// one value, for the posing tools that try turns and put the body back.
#pragma once
#include "body/sample_body.h"

BodyPositions acting_body();
void set_acting_body(const BodyPositions& pose);
