# An independent Modbus RTU server holding a drive's registers for the window tests:
#   pymodbus_rtu_regs.py <port path> [unit id ...]
# Unit 1, or each unit id given with a datastore of its own: 2048 holding registers from
# address 0, all 0. Prints "ready" once it holds the port: opening the port drops whatever
# waits in it, so a request sent before that line would never be answered.
import asyncio
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartAsyncSerialServer
from pymodbus.transaction import ModbusRtuFramer


async def serve(path, units):
    stores = {unit: ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, [0] * 2048), zero_mode=True)
              for unit in units}
    context = ModbusServerContext(slaves=stores, single=False)
    server = await StartAsyncSerialServer(context=context, framer=ModbusRtuFramer, port=path, baudrate=115200,
                                          timeout=0.005, defer_start=True)
    await server.start()
    if server.transport is None:
        sys.exit("cannot open " + path)
    print("ready", flush=True)
    await server.serve_forever()


def main():
    units = [int(u) for u in sys.argv[2:]] or [1]
    asyncio.run(serve(sys.argv[1], units))


if __name__ == "__main__":
    main()
