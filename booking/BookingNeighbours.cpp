#include "booking/BookingNeighbours.h"

TBookingNeighbours &BookingNeighbours()
{
    static TBookingNeighbours neighbours;
    return neighbours;
}
