/*
 * Gives the connection interface its virtual destructor.
 */
#include "clsSQLConn.h"

clsSQLConn::~clsSQLConn() = default;
