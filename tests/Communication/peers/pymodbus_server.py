# An independent Modbus serial server (RTU or ASCII) for the link tests:
#   pymodbus_server.py <port path> rtu|ascii
# Station 1, 100 holding registers from address 0; other addresses answer exception 2.
# Prints "ready" once it holds the port: opening the port drops whatever waits in it, so a
# request sent before that line would never be answered.
import asyncio
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartAsyncSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer


async def serve(path, mode):
    block = ModbusSequentialDataBlock(0, [0] * 100)
    store = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={1: store}, single=False)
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
