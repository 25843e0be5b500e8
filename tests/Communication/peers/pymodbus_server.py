# An independent Modbus serial server (RTU or ASCII) for the link tests:
#   pymodbus_server.py <port path> rtu|ascii
# Station 1, 100 holding registers from address 0; other addresses answer exception 2.
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer


def main():
    path, mode = sys.argv[1], sys.argv[2]
    block = ModbusSequentialDataBlock(0, [0] * 100)
    store = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={1: store}, single=False)
    framer = ModbusRtuFramer if mode == "rtu" else ModbusAsciiFramer
    StartSerialServer(context=context, framer=framer, port=path, baudrate=115200, timeout=0.005)


if __name__ == "__main__":
    main()
