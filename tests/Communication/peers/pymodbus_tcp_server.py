# An independent Modbus/TCP server for the link tests:
#   pymodbus_tcp_server.py <port>
# Unit 1, 100 holding registers from address 0 (other addresses answer exception 2), and
# the basic device identification objects.
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.device import ModbusDeviceIdentification
from pymodbus.server import StartTcpServer


def main():
    port = int(sys.argv[1])
    block = ModbusSequentialDataBlock(0, [0] * 100)
    store = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={1: store}, single=False)
    identity = ModbusDeviceIdentification(
        info_name={"VendorName": "PeerVendor", "ProductCode": "PC-42", "MajorMinorRevision": "3.1"})
    StartTcpServer(context=context, identity=identity, address=("127.0.0.1", port))


if __name__ == "__main__":
    main()
