# An independent Modbus/TCP server holding a drive's registers for the window tests:
#   pymodbus_drive_regs.py <port> [address=value ...]
# Unit 1, 2048 holding registers from address 0, all 0 but the 16-bit values given.
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartTcpServer


def main():
    port = int(sys.argv[1])
    values = [0] * 2048
    for pair in sys.argv[2:]:
        address, value = pair.split("=")
        values[int(address, 0)] = int(value, 0) & 0xFFFF
    block = ModbusSequentialDataBlock(0, values)
    store = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={1: store}, single=False)
    StartTcpServer(context=context, address=("127.0.0.1", port))


if __name__ == "__main__":
    main()
