#include "quorinORV480/run/Sequencer.h"
