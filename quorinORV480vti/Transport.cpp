/*
 * Anchors the abstract line interface with its only out-of-line definition.
 */
#include "Transport.h"

// Virtual, so deleting through a base pointer destroys the derived line.
Transport::~Transport() = default;
