# An independent Modbus serial server (RTU or ASCII) for the updater's masters:
#   pymodbus_serial_server.py <port path> rtu|ascii
# Stations 1 and 7, each with 100 holding registers from address 0, register a holding
# (0x1000 + a * 0x0101) & 0xFFFF, and 100 coils, all off. Other addresses answer exception
# 2. Prints "ready" once it holds the port: opening the port drops whatever waits in it,
# so a request sent before that line would never be answered.
import asyncio
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartAsyncSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer


def station():
    registers = ModbusSequentialDataBlock(0, [(0x1000 + a * 0x0101) & 0xFFFF for a in range(100)])
    coils = ModbusSequentialDataBlock(0, [False] * 100)
    return ModbusSlaveContext(hr=registers, co=coils, zero_mode=True)


async def serve(path, mode):
    context = ModbusServerContext(slaves={1: station(), 7: station()}, single=False)
    framer = ModbusRtuFramer if mode == "rtu" else ModbusAsciiFramer
    server = await StartAsyncSerialServer(context=context, framer=framer, port=path, baudrate=115200,
                                          timeout=0.005, defer_start=True)
    await server.start()
    if server.transport is None:
        sys.exit("cannot open " + path)
    print("ready", flush=True)
    await server.serve_forever()


def main():
    asyncio.run(serve(sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    main()
