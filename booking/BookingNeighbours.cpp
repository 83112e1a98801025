/*
 * The table is built empty on first call; installers and commands share that object.
 */
#include "booking/BookingNeighbours.h"

TBookingNeighbours &BookingNeighbours()
{
    static TBookingNeighbours neighbours;
    return neighbours;
}

QString MissingNeighbourWhy() { return QStringLiteral("The screens of this command are not installed in this program."); }
