/*
 * By default an instrument refuses writes through the writer's not-supported outcome and adds no
 * information figures.
 */
#include "device/Instrument.h"

#include "device/DeviceWriter.h"

WriteOutcome Instrument::write(DeviceWriter &writer, const WriteSelection &) const
{
    return writer.notSupported(number());
}

void Instrument::information(DeviceInformationPage &) const {}
